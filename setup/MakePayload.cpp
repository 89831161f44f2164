// Makes the installer's payload at build time: a ZIP archive of the deliverables, each file deflated at
// the highest level with its permission bits and time stored.
//
//   cofferly_make_payload <archive> <folder> <name>...
//
// Each name is a file or a folder inside the folder; a folder is taken with everything in it. The names
// are stored relative to the folder, with "/" between their parts.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

namespace {

bool Fail(zip_t* archive, const std::string& what)
{
    std::fprintf(stderr, "cofferly_make_payload: %s: %s\n", what.c_str(), archive ? zip_strerror(archive) : "");
    return false;
}

bool SetAttributes(zip_t* archive, zip_int64_t index, const fs::path& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return Fail(nullptr, "cannot read " + path.string());
    const zip_uint32_t mode = (info.st_mode & S_IFMT) | (info.st_mode & 0777);
    return zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, mode << 16) == 0 &&
           zip_file_set_mtime(archive, zip_uint64_t(index), info.st_mtime, 0) == 0;
}

bool AddFile(zip_t* archive, const fs::path& path, const std::string& name)
{
    zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
    if (!source)
        return Fail(archive, "cannot read " + path.string());
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return Fail(archive, "cannot add " + name);
    }
    if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0)
        return Fail(archive, "cannot compress " + name);
    return SetAttributes(archive, index, path) || Fail(archive, "cannot keep the attributes of " + name);
}

bool Add(zip_t* archive, const fs::path& root, const fs::path& relative)
{
    const fs::path path = root / relative;
    const std::string name = relative.generic_string();
    if (fs::is_symlink(path))
        return Fail(nullptr, name + " is a link; the payload takes only files and folders");
    if (!fs::is_directory(path))
        return AddFile(archive, path, name);
    const zip_int64_t index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0 || !SetAttributes(archive, index, path))
        return Fail(archive, "cannot add the folder " + name);
    // In a fixed order, so that the same files make the same archive.
    std::vector<fs::path> children;
    for (const fs::directory_entry& entry : fs::directory_iterator(path))
        children.push_back(entry.path().filename());
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children)
        if (!Add(archive, root, relative / child))
            return false;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: cofferly_make_payload <archive> <folder> <name>...\n");
        return 2;
    }
    const fs::path target = argv[1];
    const fs::path root = argv[2];
    int error = 0;
    zip_t* archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        std::fprintf(stderr, "cofferly_make_payload: cannot create %s\n", target.c_str());
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        if (!Add(archive, root, argv[i])) {
            zip_discard(archive);
            return 1;
        }
    }
    if (zip_close(archive) != 0) {
        Fail(archive, "cannot write " + target.string());
        zip_discard(archive);
        return 1;
    }
    return 0;
}
