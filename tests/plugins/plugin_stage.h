#pragma once

// Points the toolkits at the staged install (stage_plugins.sh) before they
// look for anything: the capture file type, GdkPixbuf's loaders cache and
// Qt's plugin folder. Nothing installed on the system is used instead: the
// staged file type database holds the desktop's own types too.

#include <cstdlib>
#include <string>

namespace velkaron::fixtures {

inline void PointToolkitsAtStage() {
  const std::string stage = VELKARON_PLUGIN_STAGE;
  setenv("XDG_DATA_DIRS", (stage + "/usr/share").c_str(), 1);
  setenv("XDG_DATA_HOME", (stage + "/home").c_str(), 1);
  setenv("GDK_PIXBUF_MODULE_FILE", (stage + "/loaders.cache").c_str(), 1);
#if defined(QT_VERSION_MAJOR) && QT_VERSION_MAJOR == 5
  setenv("QT_PLUGIN_PATH", (stage + "/usr/" VELKARON_QT5_PLUGINDIR).c_str(), 1);
#else
  setenv("QT_PLUGIN_PATH", (stage + "/usr/" VELKARON_QT6_PLUGINDIR).c_str(), 1);
#endif
}

}  // namespace velkaron::fixtures
