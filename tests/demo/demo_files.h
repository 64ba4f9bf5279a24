// The demo's scripts and images as the scripts tests hand them to the binding fixture's storage.
#pragma once

#include <initializer_list>
#include <string>

class BindingFixture;

namespace kvtest {

std::string demo_file_bytes(const std::string& path);
// Each named script of the folder (name.lua), and the English surface's file, which the pinyin
// surface runs.
void add_demo_scripts(BindingFixture* f, const std::string& folder,
                      std::initializer_list<const char*> names);
// Each named image file the image tool wrote into the folder.
void add_demo_images(BindingFixture* f, const std::string& folder,
                     std::initializer_list<const char*> names);

}  // namespace kvtest
