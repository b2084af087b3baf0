#include "platform/gdi/gdi.h"

#include "platform/gdi/font.h"

namespace win::gdi {

Gdi::Gdi(Backend& backend, Faults& faults) : faults_(faults), screen_(backend) {
  make_stock_objects();
}

Gdi::~Gdi() = default;

}  // namespace win::gdi
