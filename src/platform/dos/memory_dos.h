// The in-memory DOS backend: a tree of drives, directories and files that tests build with exact
// attributes and sizes, drive answers of their choosing, and calls that can be made to fail.
#pragma once

#include "platform/dos/dos_backend.h"

#include <array>
#include <cstdint>
#include <map>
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
    void remove(std::string_view path);      // the entry and everything below it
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
    bool ioctl_removable(uint8_t drive, uint16_t& ax) override;
    bool ioctl_remote(uint8_t drive, uint16_t& dx) override;
    uint16_t cdrom_installation_check() override;
    uint16_t cdrom_drive_check(uint16_t drive) override;

    static constexpr int kMaxHandles = 15;
    static constexpr uint16_t kFirstHandle = 5;

  private:
    struct Node {
        std::string name;
        uint8_t attr = 0;
        std::string bytes;
        bool has_reported_size = false;
        uint32_t reported_size = 0;
        std::vector<std::unique_ptr<Node>> children; // in insertion order
        uint32_t size() const {
            return has_reported_size ? reported_size : static_cast<uint32_t>(bytes.size());
        }
    };
    struct Drive {
        MemoryDriveAnswers answers;
        Node root;
        std::vector<std::string> current; // components from the root
    };
    struct Search {
        int drive = 0;
        std::vector<std::string> dir;
        std::array<char, 11> pattern{};
        uint8_t mask = 0;
        std::size_t next = 0; // position among ".", "..", then the children
    };
    struct Handle {
        bool open = false;
        std::string bytes;
        uint32_t size = 0;
        uint32_t position = 0;
    };
    struct Failure {
        uint16_t error = 0;
        int skip = 0;
        int times = 0;
    };

    // Counts the call; a non-zero result is the error it must fail with.
    uint16_t enter(DosCall call);
    Drive* drive_at(int index); // 0 for A; null when absent
    // Resolves a path to its drive and components; 0 or an error number.
    uint16_t resolve(std::string_view path, int& drive, std::vector<std::string>& parts);
    static Node* walk(Node& root, const std::vector<std::string>& parts, bool& dir_missing);
    static Node* child(Node& dir, std::string_view name);
    Node& make(std::string_view path, uint8_t attr, bool is_dir);
    uint16_t next_match(Search& s, Dta& dta);

    std::array<std::unique_ptr<Drive>, 26> drives_;
    int current_ = 2;
    bool cdrom_letters_set_ = false;
    uint16_t cdrom_letters_ = 0;
    std::map<uint32_t, Search> searches_;
    uint32_t next_search_ = 1;
    std::array<Handle, kMaxHandles> handles_;
    std::array<int, static_cast<int>(DosCall::Count)> calls_{};
    std::array<Failure, static_cast<int>(DosCall::Count)> failures_{};
};
