// Every data file the game reads, put in place as something that is not a readable file of JSON:
// a pipe, a link to nothing, a link to a pipe, a folder, a file past the size bound, a document
// nested past the depth bound. Each must stop the start with exit 1 and a message naming the file
// and what is wrong with it: never a hang on the pipe, never a crash, never a start that goes on
// without the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "RunProgram.h"
#include "support/TempFolder.h"

namespace qv::hostile {
namespace {

namespace fs = std::filesystem;

struct Kind {
    const char* name;
    std::function<void(const fs::path& file, const fs::path& scratch)> make;
    const char* says;
};

const Kind kKinds[] = {
    {"pipe", [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
     "is not a regular file"},
    {"link_to_nothing",
     [](const fs::path& f, const fs::path& scratch) { fs::create_symlink(scratch / "nothing-here", f); },
     "is a link to a file that does not exist"},
    {"link_to_a_pipe",
     [](const fs::path& f, const fs::path& scratch) {
         ASSERT_EQ(::mkfifo((scratch / "pipe").c_str(), 0600), 0);
         fs::create_symlink(scratch / "pipe", f);
     },
     "is not a regular file"},
    {"folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f); },
     "is a folder, not a regular file"},
    // Sparse: the size is refused before a byte is read.
    {"oversize",
     [](const fs::path& f, const fs::path&) {
         std::ofstream(f, std::ios::binary) << "{";
         fs::resize_file(f, (32u << 20) + 1);
     },
     "is larger than 32 MiB"},
    {"deep",
     [](const fs::path& f, const fs::path&) {
         std::ofstream(f, std::ios::binary) << std::string(100, '[') << std::string(100, ']');
     },
     "nested deeper than 64 levels"},
};

// The data files a start reads (the demo folder belongs to the renderer's own test scene).
std::vector<std::string> DataFiles() {
    std::vector<std::string> files;
    const fs::path root = QV_SOURCE_DATA_DIR;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), root).generic_string();
        if (rel == "demo") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(rel);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The game's data folder as links to its files (the data folder's links are followed), so each
// case costs a few hundred links rather than a copy.
void LinkDataFolder(const fs::path& to) {
    const fs::path root = QV_SOURCE_DATA_DIR;
    fs::create_directories(to);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path target = to / fs::relative(it->path(), root);
        if (it->is_directory())
            fs::create_directories(target);
        else
            fs::create_symlink(it->path(), target);
    }
}

void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

class FileKinds : public ::testing::TestWithParam<std::tuple<std::string, Kind>> {};

TEST_P(FileKinds, StopTheStartNamingTheFile) {
    const auto& [file, kind] = GetParam();
    test::TempFolder folder;
    const fs::path data = folder.path() / "data";
    LinkDataFolder(data);
    fs::remove(data / file);
    kind.make(data / file, folder.path());
    if (HasFatalFailure()) return;
    const Ended r = RunQuorvid({"--headless", "--bot", "--check-data", "--data", data.string(), "--save-dir",
                                (folder.path() / "save").string()},
                               folder.path());
    ASSERT_TRUE(r.exited) << "ended by signal " << r.code << "\n" << r.err;
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << file << "\n" << r.err;
    EXPECT_NE(r.err.find(kind.says), std::string::npos) << kind.says << "\n" << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
}

std::string CaseName(const ::testing::TestParamInfo<FileKinds::ParamType>& param) {
    std::string n = std::get<0>(param.param) + "_" + std::get<1>(param.param).name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(EveryDataFile, FileKinds,
                         ::testing::Combine(::testing::ValuesIn(DataFiles()), ::testing::ValuesIn(kKinds)),
                         CaseName);

}  // namespace
}  // namespace qv::hostile
