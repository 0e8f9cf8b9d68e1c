// The renderer tools' file choosers: the desktop portal's open, save and folder dialogs. They
// block the calling thread and hand the answer to a completion callback on that same thread
// before returning; an empty path means nothing was chosen (cancelled, failed, or no portal).
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Tessera {

struct FileFilter {
    std::string description; // "Image Files"
    std::string extensions;  // comma-separated, without dots: "dds,png"
};

using FileDialogCallback = std::function<void(const std::filesystem::path&)>;

class FileDialog {
public:
    // One portal client between initialize and finish. False when no session bus or portal
    // answers; dialogs then hand back empty paths.
    static bool initialize();
    static void finish();

    static void openFile(const std::vector<FileFilter>& filters, const FileDialogCallback& callback);
    static void saveFile(const std::vector<FileFilter>& filters, const FileDialogCallback& callback);
    static void pickFolder(const FileDialogCallback& callback);
    // Several items in one dialog: the callback gets each chosen path in order, then an empty
    // path that ends the selection (only the empty path when nothing was chosen).
    static void openFiles(const std::vector<FileFilter>& filters, const FileDialogCallback& callback);
    static void pickFolders(const FileDialogCallback& callback);

    // True exactly while a dialog is on screen; the window's event thread reads it.
    static std::atomic<bool> isOpen;
};

} // namespace Tessera
