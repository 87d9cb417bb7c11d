#pragma once

#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Printing.h"

// Reading printed PDFs back with the poppler tools (pdfinfo, pdftotext), for tests of what was printed.
namespace testsupport {

// Runs a poppler tool on a file and answers its standard output; a tool that cannot run or fails is a test failure.
inline std::string runTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gint status = 0;
    GError* error = nullptr;
    auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL);
    bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, flags, nullptr, nullptr, &out, nullptr, &status, &error);
    if (!ran) {
        std::string message = error->message;
        g_error_free(error);
        ADD_FAILURE() << args[0] << ": " << message;
        return {};
    }
    std::string text = out ? out : "";
    g_free(out);
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << args[0];
    return text;
}

// The number of pages pdfinfo reports; -1 when it reports none.
inline int pageCount(const std::filesystem::path& pdf) {
    std::string info = runTool({"pdfinfo", pdf.string()});
    auto at = info.find("Pages:");
    if (at == std::string::npos) return -1;
    return std::stoi(info.substr(at + 6));
}

// The text of every page in physical layout, one string per page.
inline std::vector<std::string> pageTexts(const std::filesystem::path& pdf) {
    std::string text = runTool({"pdftotext", "-layout", pdf.string(), "-"});
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
        pages.push_back(text.substr(start, feed - start));
        start = feed + 1;
    }
    return pages;
}

// Expects every text on the page, each after the one before it.
inline void expectInOrder(const std::string& page, std::initializer_list<const char*> texts) {
    std::vector<size_t> at;
    for (const char* text : texts) {
        at.push_back(page.find(text));
        EXPECT_NE(at.back(), std::string::npos) << text << " on:\n" << page;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << page;
}

// Makes a print service the process's current one for its lifetime, then puts the previous one back.
class ScopedPrintService {
public:
    explicit ScopedPrintService(std::shared_ptr<platform::PrintService> service)
        : previous_(platform::PrintService::current()) {
        platform::PrintService::setCurrent(std::move(service));
    }
    ~ScopedPrintService() { platform::PrintService::setCurrent(previous_); }
    ScopedPrintService(const ScopedPrintService&) = delete;
    ScopedPrintService& operator=(const ScopedPrintService&) = delete;

private:
    std::shared_ptr<platform::PrintService> previous_;
};

}  // namespace testsupport
