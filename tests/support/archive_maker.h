// Archives that tests and benchmarks make themselves: libarchive's writer into memory, a tiny
// LHA written byte by byte (libarchive writes none), and the ZIP fields that tests spoil.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

struct ArchiveMember {
    std::string path;
    std::string data;
    int64_t mtime = 1000000000; // 9 September 2001
    bool dir = false;
};

enum class ArchiveKind { Zip, ZipStored, Tar, TarGz, TarBz2, TarXz, SevenZip, ZipEncrypted };

// Opens the writer onto a string that collects what it writes.
inline void write_archive_into(::archive* a, std::string& out) {
    archive_write_open(
        a, &out, nullptr,
        [](::archive*, void* data, const void* buffer, size_t n) -> la_ssize_t {
            static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), n);
            return static_cast<la_ssize_t>(n);
        },
        nullptr);
}

inline std::string make_archive(ArchiveKind kind, const std::vector<ArchiveMember>& members) {
    std::string out;
    ::archive* a = archive_write_new();
    switch (kind) {
        case ArchiveKind::Zip: archive_write_set_format_zip(a); break;
        case ArchiveKind::ZipStored:
            archive_write_set_format_zip(a);
            archive_write_set_options(a, "zip:compression=store");
            break;
        case ArchiveKind::ZipEncrypted:
            archive_write_set_format_zip(a);
            archive_write_set_options(a, "zip:encryption=zipcrypt");
            archive_write_set_passphrase(a, "secret");
            break;
        case ArchiveKind::SevenZip: archive_write_set_format_7zip(a); break;
        default: archive_write_set_format_pax_restricted(a); break;
    }
    if (kind == ArchiveKind::TarGz) archive_write_add_filter_gzip(a);
    if (kind == ArchiveKind::TarBz2) archive_write_add_filter_bzip2(a);
    if (kind == ArchiveKind::TarXz) archive_write_add_filter_xz(a);
    archive_write_set_bytes_in_last_block(a, 1);
    write_archive_into(a, out);
    for (const ArchiveMember& m : members) {
        ::archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.path.c_str());
        archive_entry_set_filetype(e, m.dir ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(e, m.dir ? 0755 : 0644);
        archive_entry_set_size(e, m.dir ? 0 : static_cast<la_int64_t>(m.data.size()));
        archive_entry_set_mtime(e, m.mtime, 0);
        archive_write_header(a, e);
        if (!m.dir) archive_write_data(a, m.data.data(), m.data.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

// An LHA archive of stored (-lh0-) members with level-0 headers.
inline std::string make_lha(const std::vector<ArchiveMember>& members) {
    auto crc16 = [](const std::string& s) {
        uint16_t crc = 0;
        for (unsigned char c : s) {
            crc ^= c;
            for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
        return crc;
    };
    auto le = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string out;
    for (const ArchiveMember& m : members) {
        std::string h = "-lh0-";
        le(h, static_cast<uint32_t>(m.data.size()), 4);
        le(h, static_cast<uint32_t>(m.data.size()), 4);
        le(h, (12u << 11) | (30u << 5), 2);                // 12:30:00
        le(h, ((2001u - 1980u) << 9) | (9u << 5) | 9u, 2); // 9 September 2001
        h += '\x20';                                       // attribute
        h += '\0';                                         // header level 0
        h += static_cast<char>(m.path.size());
        h += m.path;
        le(h, crc16(m.data), 2);
        unsigned sum = 0;
        for (unsigned char c : h) sum += c;
        out += static_cast<char>(h.size());
        out += static_cast<char>(sum & 0xFF);
        out += h;
        out += m.data;
    }
    out += '\0';
    return out;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The offsets of every ZIP record with this four-byte signature.
inline std::vector<std::size_t> zip_records(const std::string& zip, const char* signature) {
    std::vector<std::size_t> at;
    for (std::size_t p = zip.find(signature, 0, 4); p != std::string::npos;
         p = zip.find(signature, p + 1, 4))
        at.push_back(p);
    return at;
}

inline void put_le(std::string& s, std::size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
