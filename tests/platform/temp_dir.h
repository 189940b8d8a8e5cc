// A fresh folder per test, made the working and base directory, with helpers to write files
// into it; archives and folder listings of earlier tests are dropped.
#pragma once

#include "engine/platform/files.h"
#include "engine/platform/host/host_paths.h"
#include "engine/platform/muk_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_old = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "qv_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        std::filesystem::current_path(m_root);
        close_all_archives();
        host_forget_listings();
        init_base_dirs(nullptr);
    }
    void TearDown() override {
        close_all_archives();
        std::filesystem::current_path(m_old);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    // Writes a file (host path relative to the folder), making its folders.
    void write(const std::string& rel, const std::string& bytes) {
        std::filesystem::path p = m_root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string read(const std::string& rel) {
        std::ifstream in(m_root / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& rel) { return std::filesystem::exists(m_root / rel); }
    std::filesystem::path m_root;
    std::filesystem::path m_old;
};
