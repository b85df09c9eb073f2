// Sets or (value null) removes a variable of the process's environment, which
// the plug-ins read with getenv; one call for POSIX systems and Windows.
#pragma once

#include <cstdlib>

inline void set_environment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");  // an empty value removes the variable
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}
