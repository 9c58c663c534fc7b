#pragma once

class QWidget;

namespace mantivo::ui {

// Gives a shown window's backing store its size now and has the kernel map
// all of its memory in one call, before the first paint writes it.
//
// The window system's backing store is fresh shared memory for each window.
// Written for the first time by the paint, every page of it is a fault of its
// own; on a virtual machine a fault costs some microseconds, and a window of
// 626 x 426 pixels has about 260 pages: milliseconds of every opening. Asked
// for at once (madvise MADV_POPULATE_WRITE, Linux 5.14 and later) the same
// pages cost a fraction of that. The content is not touched. Where the
// store is not an image in memory, or the kernel does not know the request,
// nothing happens and the paint faults the pages in as before. True when the
// memory was mapped.
bool map_backing_store(QWidget* window);

}  // namespace mantivo::ui
