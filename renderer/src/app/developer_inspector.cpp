/*
 * Opens, closes and feeds input to the inspector held by the present queue. Both functions take
 * the queue's inspectorMutex, because the present thread draws the same object while it records a
 * frame.
 */
#include "tessera/app/developer_inspector.hpp"

#include "tessera/app/present_queue.hpp"
#include "tessera/tools/file_dialog.hpp"
#include "tessera/tools/inspector_ui.hpp"

#include <cstdio>
#include <mutex>

namespace Tessera {

void toggleDeveloperInspector(bool developerMode, const InspectorHost& host) {
    if (!developerMode) {
        std::printf("Inspector is not available: developer mode is not enabled in the configuration.\n");
        std::fflush(stdout);
        return;
    }
    if (host.presentQueue == nullptr) return;
    std::lock_guard lock(host.presentQueue->inspectorMutex);
    std::unique_ptr<InspectorUI>& inspector = host.presentQueue->inspector;
    // An existing inspector is destroyed instead, so the same call both opens and closes it.
    // Events and drawing then find a null pointer and skip it.
    if (inspector) {
        inspector.reset();
        return;
    }
    inspector = std::make_unique<InspectorUI>();
    inspector->setup(host.renderInterface, host.swapChain, host.graphicsAPI, host.window);
    if (!host.layoutPath.empty()) inspector->setIniFilename(host.layoutPath.string());
    if (host.opened != nullptr) host.opened->store(true);
}

bool inspectorTakesEvent(PresentQueue& presentQueue, const SDL_Event& event) {
    // A dialog on screen owns the input; the inspector's frame may be waiting on it.
    if (FileDialog::isOpen.load()) return false;
    std::lock_guard lock(presentQueue.inspectorMutex);
    // False with no inspector open, so the caller may use the event itself.
    return presentQueue.inspector && presentQueue.inspector->processEvent(event);
}

} // namespace Tessera
