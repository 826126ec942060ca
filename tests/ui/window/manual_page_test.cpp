// Help > Manual is offered where the desktop can open the manual page: the XDG lookup of a
// program for man: addresses, on XDG folders of the test's own, and the installed page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "manual_page.h"

namespace {

// A file of the case, by its path below the case's root.
struct File {
    const char* path;
    const char* content;
};

struct Case {
    const char* name;
    std::vector<File> files;
    bool opens;
    const char* desktop = "";  // XDG_CURRENT_DESKTOP
};

const char* const kViewer = "[Desktop Entry]\nType=Application\nName=Help\nExec=help %u\n";

std::vector<Case> Cases() {
    return {
        {"nothing anywhere", {}, false},
        {"the user's default, installed",
         {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/man=help.desktop\n"},
          {"data/applications/help.desktop", kViewer}},
         true},
        {"a default that is not installed",
         {{"config/mimeapps.list", "[Default Applications]\nx-scheme-handler/man=gone.desktop\n"}},
         false},
        {"an added association, with spaces and a list",
         {{"etc/mimeapps.list",
           "[Added Associations]\nx-scheme-handler/man = gone.desktop;help.desktop;\n"},
          {"usr/applications/help.desktop", kViewer}},
         true},
        {"the system's cache",
         {{"usr/applications/mimeinfo.cache", "[MIME Cache]\nx-scheme-handler/man=help.desktop;\n"},
          {"usr/applications/help.desktop", kViewer}},
         true},
        {"a viewer's own declaration, where no cache lists it",
         {{"data/applications/help.desktop",
           "[Desktop Entry]\nType=Application\nMimeType=x-scheme-handler/ghelp;"
           "x-scheme-handler/man;\n"}},
         true},
        {"a cache that lists only other schemes",
         {{"usr/applications/mimeinfo.cache",
           "[MIME Cache]\nx-scheme-handler/help=help.desktop;\n"},
          {"usr/applications/help.desktop", kViewer}},
         false},
        {"removed by the user, though the system lists it",
         {{"config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/man=help.desktop;\n"},
          {"usr/applications/mimeinfo.cache", "[MIME Cache]\nx-scheme-handler/man=help.desktop;\n"},
          {"usr/applications/help.desktop", kViewer}},
         false},
        {"the running desktop's own list",
         {{"config/gnome-mimeapps.list",
           "[Default Applications]\nx-scheme-handler/man=help.desktop\n"},
          {"data/applications/help.desktop", kViewer}},
         true,
         "ubuntu:GNOME"},
        {"another desktop's list",
         {{"config/kde-mimeapps.list",
           "[Default Applications]\nx-scheme-handler/man=help.desktop\n"},
          {"data/applications/help.desktop", kViewer}},
         false,
         "GNOME"},
        {"a desktop file in a subfolder, named by its id",
         {{"usr/applications/mimeinfo.cache",
           "[MIME Cache]\nx-scheme-handler/man=kde-help.desktop;\n"},
          {"usr/applications/kde/help.desktop", kViewer}},
         true},
    };
}

class ManualPageTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        // The case's XDG folders alone: the user's own, then the system's.
        Set("HOME", "home");
        Set("XDG_CONFIG_HOME", "config");
        Set("XDG_CONFIG_DIRS", "etc");
        Set("XDG_DATA_HOME", "data");
        Set("XDG_DATA_DIRS", "usr");
        setenv("XDG_CURRENT_DESKTOP", GetParam().desktop, 1);
        for (const File& file : GetParam().files)
            Write(file.path, file.content);
    }

    void Set(const char* variable, const char* folder) {
        setenv(variable, qPrintable(root_.filePath(QLatin1String(folder))), 1);
    }

    void Write(const char* path, const char* content) {
        const QString whole = root_.filePath(QLatin1String(path));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(whole).absolutePath()));
        QFile file(whole);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir root_;
};

TEST_P(ManualPageTest, TheDesktopOpensManAddressesWhereItNamesAnInstalledProgram) {
    EXPECT_EQ(figcalc::ui::DesktopOpensScheme(QStringLiteral("man")), GetParam().opens);
}

TEST_P(ManualPageTest, TheManualIsOfferedWhereThePageIsInstalledAndCanBeOpened) {
    const QString program = root_.filePath(QStringLiteral("prefix/bin"));
    EXPECT_FALSE(figcalc::ui::OpenableManualPage(program).has_value());  // no page yet
    const QString page = figcalc::ui::InstalledManualPage(program);
    EXPECT_EQ(page, root_.filePath(QStringLiteral("prefix/share/man/man1/tlr-figcalc.1.gz")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(page).absolutePath()));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::optional<QUrl> address = figcalc::ui::OpenableManualPage(program);
    EXPECT_EQ(address.has_value(), GetParam().opens);
    if (address) {
        EXPECT_EQ(address->toString(), QStringLiteral("man:tlr-figcalc(1)"));
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ManualPageTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
