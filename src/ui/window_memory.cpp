#include "ui/window_memory.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace mantivo::ui {

bool map_backing_store(QWidget* window) {
#if defined(Q_OS_LINUX)
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
    if (!window || !window->isWindow() || !window->isVisible()) {
        return false;
    }
    QBackingStore* store = window->backingStore();
    if (!store) {
        return false;
    }
    // The repaint manager sizes the store at the first paint unless it has
    // the window's size already; sizing it here makes the same store the
    // paint then uses.
    if (store->size() != window->size()) {
        store->resize(window->size());
    }
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image) {
        return false;
    }
    const auto* image = static_cast<const QImage*>(device);
    if (image->isNull()) {
        return false;
    }
    // Whole pages from the one holding the first byte to the one holding the
    // last: all of them belong to the image's mapping.
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(image->constBits());
    const auto end = first + std::uintptr_t(image->sizeInBytes());
    const std::uintptr_t start = first & ~(page - 1);
    const std::uintptr_t stop = (end + page - 1) & ~(page - 1);
    return ::madvise(reinterpret_cast<void*>(start), stop - start, MADV_POPULATE_WRITE) == 0;
#else
    Q_UNUSED(window);
    return false;
#endif
}

}  // namespace mantivo::ui
