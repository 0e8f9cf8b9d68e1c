/*
 * Bundles a command queue, one command list and a fence. RenderWorkerExecution opens the list and,
 * when its scope ends, closes, submits and waits for it.
 */
#include "tessera/gpu/render_worker.hpp"

namespace Tessera {

RenderWorker::RenderWorker(strata::RenderDevice* device_, const std::string& name_, strata::RenderCommandListType type)
    : device(device_), name(name_) {
    commandQueue = device->createCommandQueue(type);
    commandList = commandQueue->createCommandList();
    commandFence = device->createCommandFence();
}

// The list and fence go before the queue that made the list and signals the fence.
RenderWorker::~RenderWorker() {
    commandFence.reset();
    commandList.reset();
    commandQueue.reset();
}

void RenderWorker::execute() {
    const strata::RenderCommandList* lists[] = {commandList.get()};
    commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, commandFence.get());
}

void RenderWorker::wait() { commandQueue->waitForCommandFence(commandFence.get()); }

RenderWorkerExecution::RenderWorkerExecution(RenderWorker* worker) : worker_(worker) {
    worker_->commandList->begin();
}

// Blocks until the GPU has finished, so resources used in the scope may be released afterwards.
RenderWorkerExecution::~RenderWorkerExecution() {
    worker_->commandList->end();
    worker_->execute();
    worker_->wait();
}

} // namespace Tessera
