/* C interface between libServiceLib.so and a service provider library (the
   library a domain's configuration names as "provider", or as "library" of
   a typed service). Everything crosses as UTF-8 text; strings that one side
   returns to the other are allocated with malloc and freed by the receiver
   with free. */
#ifndef SERVICELIB_PROVIDER_H
#define SERVICELIB_PROVIDER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Calls a native handler of the module by name while a call runs.
   Returns 0 when a handler ran, 1 when none is registered under the name,
   -1 when the handler failed (it never throws across this boundary). */
typedef int (*KsNativeInvokeFn)(void* context, const char* handlerName, const char* paramsJson);

/* Calls the caller's callback with a JSON parameter; returns the answer as
   JSON text (malloc'ed, freed by the provider) or NULL for none. */
typedef char* (*KsCallbackFn)(void* context, const char* paramJson);

typedef struct KsProviderRequest {
    uint32_t size;              /* sizeof(KsProviderRequest) */
    const char* verb;           /* "GET", "NOTIFY", "DELETE", "PUT", "LOAD", "POST" */
    const char* url;            /* svrlib://qnportal.kestra/KestraApp.svr */
    const char* const* pairs;   /* name 1, value 1, name 2, value 2, ... */
    size_t pairCount;           /* number of strings in pairs (even) */
    const char* body;           /* JSON text of a post, or NULL */
    KsNativeInvokeFn native;    /* may be NULL */
    void* nativeContext;
    KsCallbackFn callback;      /* may be NULL */
    void* callbackContext;
} KsProviderRequest;

typedef struct KsProviderReply {
    /* The reply object {"success":..,"code":..,"message":..,"data":..} as
       JSON text, malloc'ed by the provider, freed by the caller. */
    char* json;
} KsProviderReply;

/* Opens the provider once per process before its first call; `settingsJson`
   is {"appPath": "...", "basePath": "...", "database": "..."} (database may
   be absent). 0 on success. Opening again with the same settings is 0. */
typedef int (*KsProviderOpenFn)(const char* settingsJson);
/* One call; 0 when the reply was produced (it may still say success false). */
typedef int (*KsProviderCallFn)(const KsProviderRequest* request, KsProviderReply* reply);
/* Closes the provider (FreeServiceFactory). */
typedef void (*KsProviderCloseFn)(void);
/* Makes a typed service object for `url`: puts the new object's
   rtl::IInterface pointer into *obj (one reference; the service library asks
   it for the interface). `iid` (an rtl::TGUID) says which interface the
   caller wants. 0 on success. */
typedef int (*KsCreateServiceFn)(const char* url, const void* iid, void** obj);

#define KS_PROVIDER_OPEN "KsProviderOpen"
#define KS_PROVIDER_CALL "KsProviderCall"
#define KS_PROVIDER_CLOSE "KsProviderClose"
#define KS_CREATE_SERVICE "KsCreateService"

#ifdef __cplusplus
}
#endif

#endif
