// The in-memory DOS backend: a tree of drives, directories and files that tests build with exact
// attributes and sizes, drive answers of their choosing, and calls that can be made to fail.
#pragma once

#include "pc/dos/dos_backend.h"
#include "pc/dos/dos_path.h"
#include "pc/dos/dos_tables.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What the drive-detection calls answer for a drive.
struct MemoryDriveAnswers {
    bool exists = true;            // IOCTL 4409h carry clear
    uint16_t device_attr = 0x0800; // DX of 4409h (bit 15 substituted, bit 11 local, bit 9 shared)
    bool removable = false;        // 4408h AX = 0 when true, 1 otherwise
    bool removable_carry = false;  // 4408h sets carry, AX = 1 (invalid function)
    bool cdrom = false;            // 150Bh answers non-zero
    bool ready = true;             // false: every file/dir call on this drive gives 152
};

class MemoryDos : public DosBackend {
  public:
    MemoryDos(); // drive C: with an empty root, current C:\ .

    // Adds a drive, or gives an existing one new answers (its tree stays).
    void add_drive(char letter, MemoryDriveAnswers a = {});
    // Paths as the program writes them ("C:\ART\PACK1", relative to the current directory
    // without a drive); missing parents are made as directories (10h), a missing drive with
    // the default answers. An existing entry keeps its place and takes the new contents.
    void add_dir(std::string_view path, uint8_t attr = 0x10);
    void add_file(std::string_view path, std::string_view bytes, uint8_t attr = 0x20);
    void set_reported_size(std::string_view path, uint32_t size); // a size that differs
    // The name the long-name search gives the entry (UTF-8, as a host name); without one its
    // DOS name is its whole name.
    void set_long_name(std::string_view path, std::string_view long_name);
    void remove(std::string_view path); // the entry and everything below it
    // The directory is there but its entries cannot be read: a change into it fails with the
    // error (5 for a directory without read permission, 152 for a failing disk), and a search
    // in it gives "." and ".." and then the error.
    void fail_listing(std::string_view path, uint16_t error);
    void set_current(std::string_view path); // "C:\ART" makes C: current and ART its directory
    void set_cdrom_letters(uint16_t n); // BX of 1500h (0: no extensions); default: CD-ROM drives
    // The next call(s) of that kind fail with error: the first `skip` calls pass, then `times`
    // fail (times < 0: every call from then on). A failed call changes nothing. Calls without an
    // error result fail their own way: select_drive selects nothing, the IOCTLs set carry with
    // the error in AX (4408h) or DX left alone (4409h), the CD-ROM checks answer 0.
    void fail(DosCall call, uint16_t error, int skip = 0, int times = 1);
    int calls(DosCall call) const; // how often each was made
    int open_handles() const;
    // Attribute and size of an entry, for checks in tests; false when it does not exist.
    bool stat(std::string_view path, uint8_t& attr, uint32_t& size) const;

    uint8_t current_drive() override;
    uint8_t select_drive(uint8_t drive) override;
    uint16_t get_current_dir(uint8_t drive, std::string& path) override;
    uint16_t change_dir(std::string_view path) override;
    uint16_t find_first(std::string_view filespec, uint8_t attr, Dta& dta) override;
    uint16_t find_next(Dta& dta) override;
    uint16_t open(std::string_view name, uint8_t mode, uint16_t& handle) override;
    uint16_t file_size(uint16_t handle, uint32_t& size) override;
    uint16_t seek(uint16_t handle, uint32_t position) override;
    uint16_t read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& got) override;
    uint16_t close(uint16_t handle) override;
    uint16_t find_first_long(std::string_view filespec, uint8_t allowed, uint8_t required,
                             uint16_t date_format, uint16_t& handle, FindData& out) override;
    uint16_t find_next_long(uint16_t handle, uint16_t date_format, FindData& out) override;
    uint16_t find_close_long(uint16_t handle) override;
    bool ioctl_removable(uint8_t drive, uint16_t& ax) override;
    bool ioctl_remote(uint8_t drive, uint16_t& dx) override;
    uint16_t cdrom_installation_check() override;
    uint16_t cdrom_drive_check(uint16_t drive) override;

  private:
    struct Node {
        std::string name;
        std::string long_name;
        uint8_t attr = 0;
        std::string bytes;
        bool has_reported_size = false;
        uint32_t reported_size = 0;
        std::vector<std::unique_ptr<Node>> children; // in insertion order
        uint16_t list_error = 0;
        uint32_t size() const {
            return has_reported_size ? reported_size : static_cast<uint32_t>(bytes.size());
        }
    };
    struct Drive {
        MemoryDriveAnswers answers;
        Node root;
        std::vector<std::string> current; // components from the root
    };
    struct Handle {
        bool is_open = false;
        std::string bytes;
        uint32_t size = 0;
        uint32_t position = 0;
        bool open() const { return is_open; }
    };
    struct Failure {
        uint16_t error = 0;
        int skip = 0;
        int times = 0;
    };

    // Counts the call; a non-zero result is the error it must fail with.
    uint16_t enter(DosCall call);
    // The drive of a path and the components from its root: 0, or 3 for a path that cannot be
    // parsed, 15 for a drive that is not there.
    uint16_t locate(std::string_view path, int& drive, std::vector<std::string>& parts);
    // As locate, and 152 for a drive that is not ready.
    uint16_t resolve(std::string_view path, int& drive, std::vector<std::string>& parts);
    static Node* walk(Node& root, const std::vector<std::string>& parts, bool& dir_missing);
    static Node* child(Node& dir, std::string_view name);
    Node& make(std::string_view path, uint8_t attr, bool is_dir);
    // The entry a path names, as tests give it; throws when there is none.
    Node& existing(std::string_view path);
    // The results of a search of the filespec's directory: the entries matching the attribute
    // mask and the filespec's pattern (or every name, for the long-name search to sift).
    uint16_t search_dir(std::string_view filespec, bool every_name, uint8_t attr, DosSearch& s,
                        std::string_view& pattern_text);
    // Moves the drive's current directory up until it is one whose entries can be read.
    static void settle(Drive& d);

    DosDrives<Drive> drives_;
    bool cdrom_letters_set_ = false;
    uint16_t cdrom_letters_ = 0;
    DosSearches searches_;
    DosHandles<Handle> handles_;
    std::array<int, static_cast<int>(DosCall::Count)> calls_{};
    std::array<Failure, static_cast<int>(DosCall::Count)> failures_{};
};
