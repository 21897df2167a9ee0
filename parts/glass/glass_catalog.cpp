#include "parts/glass/glass_catalog.h"

#include <cstdio>
#include <sys/stat.h>

#include "command/messages/escape_poll.h"
#include "command/settings/settings.h"
#include "platform/safe_file.h"

void CGlassCatalog::Keep(std::unique_ptr<CGlass> glass, GlassMap& into) {
    if (!glass) return;
    // The first glass of a name wins.
    if (glasses_.count(glass->name) != 0 || into.count(glass->name) != 0) return;
    std::string key = glass->name;
    into.emplace(std::move(key), std::move(glass));
}

void CGlassCatalog::ReadLine(const std::string& line, std::unique_ptr<CGlass>& building,
                             int& records, GlassMap& into) {
    if (line.size() < 2) return;
    const char tag[3] = {line[0], line[1], '\0'};
    const char* rest = line.c_str() + 2;
    if (tag[0] == 'N' && tag[1] == 'M') {
        Keep(std::move(building), into);
        building = std::make_unique<CGlass>();
        building->ParseLine(tag, rest);
        ++records;
    } else if (building) {
        building->ParseLine(tag, rest);
    }
}

int CGlassCatalog::LoadText(const std::string& text) {
    std::unique_ptr<CGlass> building;
    int records = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ReadLine(line, building, records, glasses_);
        start = end + 1;
    }
    Keep(std::move(building), glasses_);
    return records;
}

namespace {

// The next line of `in` (NUL bytes kept, no length limit: the file's size bounds it), without
// its newline and a trailing carriage return. False at the end of the file or on a read error.
bool nextCatalogLine(std::FILE* in, std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = getc_unlocked(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

} // namespace

int CGlassCatalog::Load(const std::string& fileName) {
    for (const std::string& loaded : loadedFiles_)
        if (loaded == fileName) return kAlreadyLoaded;
    // Only a regular file: a directory reads nothing, a device may never end and a pipe would
    // wait for a writer.
    std::FILE* in = platform::openRegularForRead(fileName, true);
    if (!in) return kUnreadable;
    struct stat st {};
    if (::fstat(fileno(in), &st) != 0) {
        std::fclose(in);
        return kUnreadable;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxCatalogBytes) {
        std::fclose(in);
        return kTooLarge;
    }
    // Record by record into a glass map of its own, merged only when the whole file was read:
    // a read that fails part-way, a file of too many glasses and a load stopped by Escape add
    // no glass.
    GlassMap staged;
    std::unique_ptr<CGlass> building;
    int records = 0, result = kLoaded;
    std::string line;
    std::size_t bytes = 0;
    EscapePoll poll;
    flockfile(in);
    while (nextCatalogLine(in, line)) {
        ReadLine(line, building, records, staged);
        bytes += line.size() + 1;
        if (staged.size() > kMaxNewGlasses) {
            result = kTooManyGlasses;
            break;
        }
        // The file may have grown since it was measured.
        if (bytes > kMaxCatalogBytes + 1) {
            result = kTooLarge;
            break;
        }
        if (poll.stop()) {
            result = kStopped;
            break;
        }
    }
    if (result == kLoaded && std::ferror(in)) result = kUnreadable;
    funlockfile(in);
    std::fclose(in);
    Keep(std::move(building), staged);
    if (result == kLoaded && staged.size() > kMaxNewGlasses) result = kTooManyGlasses;
    if (result != kLoaded) return result;
    glasses_.merge(staged);
    loadedFiles_.push_back(fileName);
    return kLoaded;
}

CGlass* CGlassCatalog::FindGlass(const std::string& name) const {
    auto found = glasses_.find(name);
    return found == glasses_.end() ? nullptr : found->second.get();
}

void CGlassCatalog::Reset() {
    glasses_.clear();
    loadedFiles_.clear();
}

CGlassCatalog& glassCatalogInstance() {
    static CGlassCatalog catalog;
    return catalog;
}

void resetGlassCatalogState() {
    glassCatalogInstance().Reset();
}

void registerGlassCatalog() {
    settingsHooks().loadCatalog = [](const std::string& fileName) {
        return glassCatalog.Load(fileName);
    };
}
