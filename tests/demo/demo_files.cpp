/*
 * Reads demo scripts and images from disk and puts them into the binding fixture's storage, where
 * the script host and file cache of a test find them.
 */
#include "demo_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "script/bindings/binding_fixture.h"

namespace kvtest {

std::string demo_file_bytes(const std::string& path) {
    // A file that cannot be opened yields an empty string, which the callers below report as a
    // failure.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void add_demo_scripts(BindingFixture* f, const std::string& folder,
                      std::initializer_list<const char*> names) {
    auto add = [f](const std::string& dir, const std::string& name, const std::string& stored) {
        const std::string text = demo_file_bytes(dir + "/" + name + ".lua");
        // ASSERT leaves just this lambda, so the remaining names are still added after a failure.
        ASSERT_FALSE(text.empty()) << dir << "/" << name;
        f->storage.add_file(stored, text);
    };
    for (const char* name : names) add(folder, name, name);
    // The pinyin surface runs the English one's file, by its file name.
    add(KV_DEMO_ENGLISH_DIR, "en_qwerty", "en_qwerty.lua");
}

void add_demo_images(BindingFixture* f, const std::string& folder,
                     std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const std::string bytes = demo_file_bytes(folder + "/" + name);
        // Here ASSERT leaves the whole function, so images after the first empty one are not
        // stored.
        ASSERT_FALSE(bytes.empty()) << name << ": the image tool did not run";
        f->storage.add_file(name, bytes);
    }
}

}  // namespace kvtest
