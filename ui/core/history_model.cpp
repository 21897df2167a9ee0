#include "ui/core/history_model.h"

#include <cstdio>
#include <sys/stat.h>

#include "platform/safe_file.h"

std::vector<std::string> splitHistoryPieces(std::string_view text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && end - pos < kHistoryPieceChars && text[end] != '\n')
            ++end;
        out.emplace_back(text.substr(pos, end - pos));
        if (end < text.size() && text[end] == '\n' && end - pos < kHistoryPieceChars) ++end;
        pos = end;
    }
    return out;
}

void HistoryModel::reset() {
    pieces_.clear();
    base_ = 0;
    total_ = 0;
    offset_ = 0;
    device_ = inode_ = 0;
    openPiece_ = false;
}

void HistoryModel::addPiece(std::string piece) {
    pieces_.push_back(std::move(piece));
    ++total_;
    // Older pieces than the list can hold are never shown again.
    if (static_cast<long>(pieces_.size()) > kHistoryMostPieces) {
        pieces_.pop_front();
        ++base_;
    }
}

bool HistoryModel::readFrom(std::FILE* f, std::uint64_t device, std::uint64_t inode) {
    struct stat st {};
    if (fstat(fileno(f), &st) != 0) return false;
    // A different or shorter file than the one read before: start again from its beginning.
    if (device != device_ || inode != inode_ || st.st_size < offset_) {
        reset();
        device_ = device;
        inode_ = inode;
    }
    if (openPiece_) {
        pieces_.pop_back();
        --total_;
        openPiece_ = false;
    }
    // A gain larger than the list can show: only its tail is read, from its first whole line.
    bool skipping = false;
    if (st.st_size - offset_ > kHistoryTailBytes) {
        offset_ = st.st_size - kHistoryTailBytes;
        pieces_.clear();
        ++total_; // the text passed over
        base_ = total_;
        skipping = true;
    }
    if (std::fseek(f, static_cast<long>(offset_), SEEK_SET) != 0) return false;
    // The gain in blocks, split as it comes: a piece ends after a newline (dropped) or after
    // 127 characters; a newline right after a full piece makes an empty piece.
    std::string piece;
    bool justFilled = false;
    std::int64_t at = offset_;
    char block[1 << 16];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0) {
        for (std::size_t i = 0; i < got; ++i, ++at) {
            const char c = block[i];
            if (skipping) {
                skipping = c != '\n';
                offset_ = at + 1;
                continue;
            }
            if (c == '\n') {
                addPiece(justFilled ? std::string() : std::move(piece));
                piece.clear();
                justFilled = false;
                offset_ = at + 1;
                continue;
            }
            justFilled = false;
            piece += c;
            if (piece.size() < kHistoryPieceChars) continue;
            addPiece(std::move(piece));
            piece.clear();
            justFilled = true;
            offset_ = at + 1;
        }
    }
    if (!piece.empty()) {
        addPiece(std::move(piece));
        openPiece_ = true;
    }
    return true;
}

bool HistoryModel::reload(const std::filesystem::path& path, int& screenLineCount) {
    entries_.clear();
    std::FILE* f = platform::openRegularForRead(path);
    if (!f) {
        reset();
        return false;
    }
    struct stat st {};
    fstat(fileno(f), &st);
    const long skip = static_cast<long>(screenLineCount) - kHistoryKeptLines;
    // Pieces dropped earlier are needed again (the count went back): read the file whole.
    if (skip < base_) reset();
    bool ok = readFrom(f, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
    std::fclose(f);
    if (!ok) {
        reset();
        return false;
    }
    const long from = skip > base_ ? skip : base_;
    firstPiece_ = from;
    for (long i = from; i < total_; ++i)
        entries_.push_back(pieces_[static_cast<std::size_t>(i - base_)]);
    screenLineCount = static_cast<int>(total_);
    // The next reload skips at least total - 200 pieces; older ones are never shown again.
    while (base_ < total_ - kHistoryKeptLines && !pieces_.empty()) {
        pieces_.pop_front();
        ++base_;
    }
    const int count = static_cast<int>(entries_.size());
    linesAdded_ = count - linesShown_;
    linesShown_ = count;
    return true;
}

void HistoryModel::addLine(const std::string& text) {
    entries_.push_back(text);
}
