#include "platform/gdi/gdi.h"
namespace win::gdi {
Gdi::Gdi(Backend&, Faults&) {}
Gdi::~Gdi() = default;
}  // namespace win::gdi
