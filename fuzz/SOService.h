#pragma once
// The service library's JSON service for the JSON fuzz targets, made once.

#include <servicelib/ServiceFactory.h>
#include <servicelib/SuperObject.h>

extern "C" servicelib::IServiceFactory* ServiceFactory();

namespace fuzz {

inline servicelib::ISOService* SOService() {
    static rtl::ComPtr<servicelib::ISOService> so = [] {
        rtl::ComPtr<servicelib::ISOService> s;
        servicelib::CreateServiceAs<servicelib::ISOService>(ServiceFactory(), "svrlib://servicelib/SOService.svr",
                                                            servicelib::IID_ISOService, s);
        return s;
    }();
    return so.get();
}

}  // namespace fuzz
