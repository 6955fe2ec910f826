// The standard printer device.
#pragma once

#include <cstdint>

class Printer {
  public:
    virtual ~Printer() = default;
    // Sends one byte to the printer.
    virtual void put_byte(uint8_t byte) = 0;
    // Marks the end of a print job, so a spooling sink can hand it on.
    virtual void end_job() = 0;
};
