// Names the host release this plug-in is built for.
namespace {
const char* version = "MATLAB R14 native";
}
extern "C" const char* mexVersion() { return version; }
