#pragma once
// Open-file dialogs through the desktop portal's file chooser on the session bus. Blocking: the
// call returns when the user picks a file, cancels, or the portal fails.
#include <memory>
#include <string>
#include <vector>

namespace vlm::platform {

struct FileFilter {
    std::string name;                    // shown to the user, e.g. "Cartridge ROM"
    std::vector<std::string> extensions; // without the dot: "z64"
};

enum class DialogResult { Okay, Cancel, Error };

class FileDialog {
public:
    FileDialog();
    ~FileDialog();
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    // Connects to the session bus and checks that a file-chooser portal answers. False (with
    // last_error() set) when there is no session bus or no portal.
    bool init();
    void shutdown();
    bool available() const;

    DialogResult open_file(const std::string& title, const std::vector<FileFilter>& filters, std::string& path);
    DialogResult pick_folder(const std::string& title, std::string& path);
    // Several files or folders in one dialog: every chosen item, in the portal's order.
    DialogResult open_files(const std::string& title, const std::vector<FileFilter>& filters,
                            std::vector<std::string>& paths);
    DialogResult pick_folders(const std::string& title, std::vector<std::string>& paths);
    DialogResult save_file(const std::string& title, const std::vector<FileFilter>& filters,
                           const std::string& suggested_name, std::string& path);

    const std::string& last_error() const { return error_; }

private:
    struct Bus;
    DialogResult run_request(const char* method, const std::string& title, const std::vector<FileFilter>& filters,
                             bool directory, bool multiple, const std::string& suggested_name,
                             std::vector<std::string>& paths);
    DialogResult run_single(const char* method, const std::string& title, const std::vector<FileFilter>& filters,
                            bool directory, const std::string& suggested_name, std::string& path);

    std::unique_ptr<Bus> bus_;
    std::string error_;
};

// "file:///a%20b" -> "/a b"; empty when the text is not a local file URI.
std::string file_uri_to_path(const std::string& uri);

} // namespace vlm::platform
