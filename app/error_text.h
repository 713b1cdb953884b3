// Chinese texts for the link's own error messages, which stay English on the command line.
#pragma once

#include <QString>

#include <string>

namespace orvanta::app {

// `message` as it is when the window speaks English; for Chinese, `message` in Chinese where it is
// one of the link's messages (a failed connect, a device gone, a port that does not open), with the
// system's reason translated where it is a common one; any other text unchanged. Addresses, paths
// and numbers are kept as they are.
QString inWindowLanguage(const std::string& message);

}  // namespace orvanta::app
