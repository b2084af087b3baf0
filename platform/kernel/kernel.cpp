#include "platform/kernel/kernel.h"
namespace win::kernel {
Kernel::Kernel(Backend&, Faults&, std::filesystem::path) {}
Kernel::~Kernel() = default;
LoadedModule Kernel::load_module(const ModuleResource&) { return {HINSTANCE(1), HINSTANCE()}; }
}  // namespace win::kernel
