/*
 * Asks the platform for files or folders through one shared client and hands the chosen paths to a
 * callback. initialize creates the client and finish drops it; with no client a dialog answers as
 * if nothing had been chosen. The public methods differ only in the question they ask: runDialog
 * serves those that yield one path, runSelection those that yield several. The callback runs on
 * the calling thread before the method returns.
 */
#include "tessera/tools/file_dialog.hpp"

#include "file_dialog/file_dialog.hpp"

#include <memory>
#include <mutex>

namespace Tessera {

// Raised before the portal is asked and lowered after the callback returns. It is atomic, so it
// can be read without taking clientMutex.
std::atomic<bool> FileDialog::isOpen{false};

namespace {

// The portal connection is one per process; the dialogs serialise on it. The callback runs after
// the lock is released, so it may open the next dialog.
std::mutex clientMutex;
std::unique_ptr<vlm::platform::FileDialog> client;

// Each filter's extensions arrive as one comma-separated string. Empty pieces are dropped, so
// "png,,jpg" yields "png" and "jpg", and an empty string yields no extensions.
std::vector<vlm::platform::FileFilter> portalFilters(const std::vector<FileFilter>& filters) {
    std::vector<vlm::platform::FileFilter> out;
    for (const FileFilter& filter : filters) {
        vlm::platform::FileFilter converted{filter.description, {}};
        size_t start = 0;
        // The last piece has no comma after it, so the end of the string stands in for one; start
        // then becomes size + 1 and ends the loop.
        while (start <= filter.extensions.size()) {
            size_t comma = filter.extensions.find(',', start);
            if (comma == std::string::npos) comma = filter.extensions.size();
            if (comma > start) converted.extensions.push_back(filter.extensions.substr(start, comma - start));
            start = comma + 1;
        }
        out.push_back(std::move(converted));
    }
    return out;
}

// The portal's answer, or nothing when there is no portal client or nothing was chosen.
template <typename Chosen, typename Ask>
Chosen askPortal(Ask ask) {
    Chosen chosen{};
    std::lock_guard lock(clientMutex);
    // Whatever the dialog wrote before failing or being cancelled is discarded here.
    if (client && ask(*client, chosen) != vlm::platform::DialogResult::Okay) chosen = Chosen{};
    return chosen;
}

// Calls back exactly once; an empty path means nothing was chosen.
template <typename Ask>
void runDialog(const FileDialogCallback& callback, Ask ask) {
    FileDialog::isOpen.exchange(true);
    callback(std::filesystem::path(askPortal<std::string>(ask)));
    FileDialog::isOpen.exchange(false);
}

// Calls back once per path and then once with an empty path, which marks the end. A cancelled
// dialog gives only that last call.
template <typename Ask>
void runSelection(const FileDialogCallback& callback, Ask ask) {
    FileDialog::isOpen.exchange(true);
    for (const std::string& path : askPortal<std::vector<std::string>>(ask)) callback(std::filesystem::path(path));
    callback(std::filesystem::path());
    FileDialog::isOpen.exchange(false);
}

} // namespace

bool FileDialog::initialize() {
    std::lock_guard lock(clientMutex);
    client = std::make_unique<vlm::platform::FileDialog>();
    return client->init();
}

// askPortal holds the lock while a dialog is open, so this waits for the answer before the client
// goes away.
void FileDialog::finish() {
    std::lock_guard lock(clientMutex);
    client.reset();
}

void FileDialog::openFile(const std::vector<FileFilter>& filters, const FileDialogCallback& callback) {
    // Capturing by reference is enough, because runDialog uses the lambda before it returns.
    runDialog(callback, [&](vlm::platform::FileDialog& dialog, std::string& path) {
        return dialog.open_file("Open File", portalFilters(filters), path);
    });
}

void FileDialog::saveFile(const std::vector<FileFilter>& filters, const FileDialogCallback& callback) {
    runDialog(callback, [&](vlm::platform::FileDialog& dialog, std::string& path) {
        return dialog.save_file("Save File", portalFilters(filters), {}, path);
    });
}

void FileDialog::openFiles(const std::vector<FileFilter>& filters, const FileDialogCallback& callback) {
    runSelection(callback, [&](vlm::platform::FileDialog& dialog, std::vector<std::string>& paths) {
        return dialog.open_files("Open Files", portalFilters(filters), paths);
    });
}

void FileDialog::pickFolders(const FileDialogCallback& callback) {
    runSelection(callback, [&](vlm::platform::FileDialog& dialog, std::vector<std::string>& paths) {
        return dialog.pick_folders("Select Folders", paths);
    });
}

void FileDialog::pickFolder(const FileDialogCallback& callback) {
    runDialog(callback, [&](vlm::platform::FileDialog& dialog, std::string& path) {
        return dialog.pick_folder("Select Folder", path);
    });
}

} // namespace Tessera
