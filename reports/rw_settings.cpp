// reports/rw_settings.cpp - per-user settings and data sources as INI files.
#include "reports/rw_settings.h"

#include <QSettings>
#include <QString>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Keeps settings and data sources in two INI files through short-lived QSettings objects: each
// call works out the path again, opens the file and reads or writes it. The writers sync inside an
// inner block, so the object is gone before the mode is set. The mode comes last because the write
// may have just created the file.
std::string settings_path()
{
    return rw_config_dir() + "/VeskZUV_REPORTS.ini";
}

std::string sources_path()
{
    return rw_config_dir() + "/VeskZUV_REPORTS_DSN.ini";
}

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

void close_to_others(const std::string &path)
{
    (void)::chmod(path.c_str(), 0600);
}

} // namespace

std::string rw_config_dir()
{
    // An empty variable counts as unset, so HOME=/home/u then gives "/home/u/.config".
    if (const char *x = std::getenv("XDG_CONFIG_HOME"); x != nullptr && *x != '\0')
        return x;
    const char *home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config";
}

namespace ReportsRegistry {

std::string Get(const std::string &section, const std::string &key)
{
    QSettings s(q(settings_path()), QSettings::IniFormat);
    // QSettings takes the part before the slash as the INI section.
    return s.value(q(section + "/" + key), QString()).toString().toStdString();
}

void Save(const std::string &section, const std::string &key, const std::string &value)
{
    {
        QSettings s(q(settings_path()), QSettings::IniFormat);
        s.setValue(q(section + "/" + key), q(value));
        s.sync();
    }
    close_to_others(settings_path());
}

} // namespace ReportsRegistry

std::vector<RwDataSource> rw_data_sources()
{
    QSettings s(q(sources_path()), QSettings::IniFormat);
    std::vector<RwDataSource> out;
    for (const QString &group : s.childGroups()) {
        s.beginGroup(group);
        out.push_back({group.toStdString(), s.value("Database").toString().toStdString(),
                       s.value("Server").toString().toStdString(), s.value("Driver").toString().toStdString()});
        // Back to the top level, or the next beginGroup would nest inside this source.
        s.endGroup();
    }
    return out;
}

void rw_register_data_source(const RwDataSource &source)
{
    {
        QSettings s(q(sources_path()), QSettings::IniFormat);
        s.beginGroup(q(source.name));
        // Inside a group an empty name removes all its keys, so a rewritten source keeps nothing
        // but the three set below.
        s.remove("");
        s.setValue("Database", q(source.database));
        s.setValue("Server", q(source.server));
        s.setValue("Driver", q(source.driver));
        s.endGroup();
        s.sync();
    }
    close_to_others(sources_path());
}
