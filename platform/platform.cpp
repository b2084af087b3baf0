/*
 * Builds the kernel, GDI and user layers over one backend and turns a program's run into a
 * RunResult. The constructor installs the object in a file-level pointer, through which the free
 * Windows functions find their state, and the destructor clears it last. Most methods forward to
 * one layer; run() loads the module, calls its WinMain and catches the exception that unwinds a
 * run ended early. Preparation calls report failure as false with a text instead.
 */
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace win {

namespace {
Platform* current_platform = nullptr;
}

Platform::Platform(Backend& backend, PlatformOptions options) : backend_(backend) {
  if (current_platform != nullptr) {
    std::fprintf(stderr, "spiegelflug: a second platform was created while one exists\n");
    std::abort();
  }
  current_platform = this;
  // The layers are built in order of dependence: the user layer takes references to the kernel and
  // GDI objects, so both must exist before it and outlive it.
  kernel_ = std::make_unique<kernel::Kernel>(backend_, faults_, std::move(options.windows_dir),
                                             std::move(options.instance_key));
  kernel_->set_profile_overrides(kernel::ProfileOverrides(std::move(options.profile_overrides)));
  gdi_ = std::make_unique<gdi::Gdi>(backend_, faults_);
  if (options.repaint_desktop) gdi_->keep_desktop();
  user_ = std::make_unique<user::User>(backend_, faults_, *kernel_, *gdi_);
  // The control classes register through the public RegisterClass, which needs this
  // platform installed and complete.
  user_->install_system_classes();
}

Platform::~Platform() {
  // Windows go first (their procedures may still release GDI objects), then GDI.
  user_.reset();
  gdi_.reset();
  kernel_.reset();
  // Cleared only after the layers are gone, because window procedures that run during the teardown
  // still reach the platform through current().
  current_platform = nullptr;
}

Platform& Platform::current() {
  if (current_platform == nullptr) {
    std::fprintf(stderr, "spiegelflug: a Windows service was called with no platform\n");
    std::abort();
  }
  return *current_platform;
}

bool Platform::installed() { return current_platform != nullptr; }

HINSTANCE Platform::load_module(const ModuleResource& module) {
  return kernel_->load_module(module).instance;
}

ScreenSize Platform::screen_size() const { return gdi_->screen_size(); }

PixelView Platform::screen() const { return gdi_->screen_view(); }

std::span<const PixelRect> Platform::take_damage() { return gdi_->take_damage(); }

void Platform::set_tick_observer(std::function<void()> observer) {
  user_->set_dispatch_observer([this, observer = std::move(observer)](const MSG& message) {
    if (message.message != WM_TIMER) return;
    // The handle is looked up after the dispatch, so a window that its own WM_TIMER destroyed
    // gives null and no tick. Timers of child windows don't count either.
    const user::Window* w = user_->window(message.hwnd);
    if (w != nullptr && (w->style & WS_CHILD) == 0) observer();
  });
}

bool Platform::prepare_dialogs(const ModuleResource& module, std::string& error) {
  try {
    user::open_dialog_fonts(user_->dialogs(), module);
    return true;
  } catch (const gdi::FontUnavailable& failure) {
    error = failure.what();
  } catch (const std::bad_alloc&) {
    error = "out of memory while opening the dialog fonts";
  }
  return false;
}

bool Platform::check_profile(std::string_view file_name, std::string& error) {
  // A missing file also gives true, since only the unreadable state counts as failure.
  return kernel_->profiles().check(file_name, error) !=
         kernel::ProfileStore::FileState::unreadable;
}

RunResult Platform::run(const ModuleResource& module, std::string_view command_line) {
  // WinMain gets a modifiable, zero-terminated copy, as the task's command line is.
  std::vector<char> line(command_line.begin(), command_line.end());
  // With an empty command line this zero is the whole buffer, so WinMain gets "" and not a null
  // pointer.
  line.push_back('\0');
  try {
    // Loading stands inside the try, so a RunInterrupted thrown here ends as a result too, just as
    // one from WinMain does.
    const kernel::LoadedModule loaded = kernel_->load_module(module);
    const int result = module.winMain(loaded.instance, loaded.previous_instance, line.data(),
                                      SW_SHOWNORMAL);
    return {RunResult::Ending::returned, result, {}};
  } catch (const RunInterrupted& interrupted) {
    int code = 0;
    if (interrupted.ending == RunResult::Ending::stalled) code = 3;
    if (interrupted.ending == RunResult::Ending::failed) code = 2;
    return {interrupted.ending, code, interrupted.message};
  }
}

}  // namespace win
