/*
 * Marks the current present record complete under the lock, then wakes every thread waiting on
 * presentChanged.
 */
#include "tessera/app/shared_resources.hpp"

namespace Tessera {

void SharedResources::markPresented() {
    {
        std::lock_guard lock(presentMutex);
        PresentProgress& record = presentRecords[presentIndex];
        record.presented = record.total;
    }
    presentChanged.notify_all();
}

} // namespace Tessera
