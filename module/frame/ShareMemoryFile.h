#pragma once
// TShareMemoryFile: a named block of shared memory with a named event, by
// which the module and a program it starts exchange data and signal each
// other. The block is named as given; the event is "sharemem_" + the name
// with every "\" replaced by "_". Both are private to the user and made with
// exclusive creation (win/SharedMemory.h); a name made with
// NewShareMemoryName cannot be guessed by another program, so pass it to the
// program you start.
//
// The event is manual-reset and starts signalled: the first WaitFor answers
// true at once. One side writes and signals; the other waits, reads and so
// resets it. The block is not locked. What another process wrote is
// untrusted: read it with ReadText, which never reads past the block.

#include <cstdint>
#include <memory>
#include <string>

#include <rtl/Interface.h>
#include <win/SharedMemory.h>

namespace frame {

inline const rtl::TGUID IID_IShareMemoryFile = {0x80F92525, 0x9B87, 0x4ACA, {0x82, 0x0E, 0xDF, 0x63, 0xC0, 0x7C, 0x8C, 0x27}};

class IShareMemoryFile : public virtual rtl::IInterface {
public:
    // Creates or opens the block of `size` bytes and its event; access:
    // write (2), read (4), copy (1). Raises rtl::Exception with the system's
    // message on failure (no partial object is left), also when an existing
    // block is smaller than `size`.
    virtual void Create(const std::string& name, uint32_t access, uint32_t size) = 0;
    virtual const std::string& Name() const = 0;
    virtual void* Memory() const = 0;
    virtual uint32_t Size() const = 0;
    virtual bool AlreadyExists() const = 0;
    virtual win::Event* EventHandle() const = 0;
    virtual int32_t Tag() const = 0;
    virtual void SetTag(int32_t tag) = 0;
    virtual rtl::ComPtr<rtl::IInterface> Data() const = 0;
    virtual void SetData(rtl::ComPtr<rtl::IInterface> data) = 0;
    // True when the event is (or becomes) set within timeoutMs; it is reset then.
    virtual bool WaitFor(uint32_t timeoutMs) = 0;
    virtual void Signal() = 0;
    // The text at the start of the block, up to its first zero byte or the
    // block's end; WriteText stores text and a zero, false when it does not fit.
    virtual std::string ReadText() const = 0;
    virtual bool WriteText(const std::string& text) = 0;
};

rtl::ComPtr<IShareMemoryFile> NewShareMemoryFile();

// The event's name for a block name.
std::string ShareMemoryEventName(const std::string& name);
// prefix + 32 random hexadecimal digits.
std::string NewShareMemoryName(const std::string& prefix);

}  // namespace frame
