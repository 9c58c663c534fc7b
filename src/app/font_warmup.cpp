#include "app/font_warmup.h"

#ifdef MANTIVO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace mantivo {

FontConfigWarmup::FontConfigWarmup() {
#ifdef MANTIVO_HAVE_FONTCONFIG
    // FcInit loads the configuration once per process and publishes it
    // atomically: should Qt ask for it before this thread is done, it loads
    // its own and one of the two is dropped, as with no warm-up at all.
    thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigWarmup::~FontConfigWarmup() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace mantivo
