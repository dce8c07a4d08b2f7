// A second module of the process for the service-client tests: its own copy
// of the module's code (kept private to this library), driven through a few
// C entry points.

#include "frame/ServiceLib.h"

#define KS_EXPORT extern "C" __attribute__((visibility("default")))

KS_EXPORT bool SecondModuleLoad(const char* path) { return frame::LoadServiceLib(path ? path : ""); }
KS_EXPORT void* SecondModuleFactory() { return frame::GetServiceFactory(); }
KS_EXPORT bool SecondModuleLoadedByUs() { return frame::ServiceLibLoadedByUs(); }
KS_EXPORT void SecondModuleUnload() { frame::UnloadServiceLib(); }
