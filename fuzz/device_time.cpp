// The device's time conversions: any calendar fields give ticks without overflow,
// and any ticks give a calendar time that converts back to the same second.
#include <cstdlib>

#include "engine/device.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Bytes bytes(data, size);
  const long long ticks = bytes.take<long long>();
  const engine::LocalTime t = engine::Device::toLocalTime(ticks);
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59 || t.dayOfYear < 1 || t.dayOfYear > 366)
    std::abort();
  const long long back = engine::Device::toTicks(t.year, t.month, t.day, t.hour, t.minute, t.second);
  // Both lie in the same second, so the difference cannot overflow.
  if (back > ticks || ticks - back >= engine::Device::kTicksPerSecond) std::abort();

  const int year = bytes.take<int>();
  const int month = bytes.take<int>();
  const int day = bytes.take<int>();
  const int hour = bytes.take<int>();
  const int minute = bytes.take<int>();
  const int second = bytes.take<int>();
  (void)engine::Device::toTicks(year, month, day, hour, minute, second);
  (void)engine::Device::secondsBetween(ticks, bytes.take<long long>());
  return 0;
}
