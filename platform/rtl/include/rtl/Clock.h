#pragma once
// TDateTime as Delphi keeps it: days since 1899-12-30 in the integral part,
// the time of day as a fraction. Now() and Date() read a clock that tests can
// replace.

#include <cstdint>
#include <functional>

namespace rtl {

using TDateTime = double;

// The current local date and time, from the installed clock.
TDateTime Now();
// Today (Now() without the time of day).
TDateTime Date();
// The current time of day (Now() without the date).
TDateTime Time();

// Replaces the clock Now() reads (process-wide, thread-safe); an empty
// function or ResetClock() puts the system clock back. CurrentClock() gives
// the installed replacement (empty while the system clock is in use).
void SetClock(std::function<TDateTime()> clock);
void ResetClock();
std::function<TDateTime()> CurrentClock();

// Encoding and decoding. EncodeDate/EncodeTime/EncodeDateTime throw
// rtl::EConvertError for a date or time that does not exist; the Try forms
// return false instead.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec, TDateTime& out);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& minute, int& second, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec);

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

}  // namespace rtl
