// Names the host release this plug-in is built for.
namespace {
const char* version = "MATLAB R13 native";
}
extern "C" const char* mexVersion() { return version; }
