// The printer of the host: each job goes to a file, a device or a print
// command, and to the file PRN when none of those takes it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/environment.h"
#include "platform/printer.h"

class HostPrinter : public Printer {
  public:
    // Reads $VANTRELO_PRINTER and $PATH from env: a setting that starts with
    // `/` is a file or device, opened for appending at each job; any other
    // is a command, split into words without a shell, that gets a job on its
    // standard input as a print spooler takes it; unset, the command `lp` on
    // PATH. A file or device gets the job's bytes exactly, and so does
    // fallback_file (PRN beside the menu list file), with a job the target
    // did not take.
    HostPrinter(const Environment& env, std::string fallback_file);

    // Adds the byte to the job.
    void put_byte(uint8_t byte) override;
    // Hands the job's bytes on and starts a new job; a job without bytes
    // goes nowhere. A command that is missing, cannot start or ends with a
    // status other than 0, or a file that cannot be written, sends the job
    // to the fallback file. Nothing reaches the screen.
    void end_job() override;

  private:
    // Appends the job to the file; false when it cannot be opened or written.
    bool append_to_file(const std::string& path) const;
    // Appends the job to the fallback file, its folders made first, opened
    // under the rule of the links a save follows (path_walk); false when it
    // cannot be opened or written.
    bool append_to_fallback() const;
    // Appends the job to the file open for appending (none: -1) and closes
    // it; false when it cannot be written.
    bool append_to(int fd) const;
    // Feeds the job to the command as a print spooler takes it
    // (spooler_job); true when it took every byte and ended with status 0.
    bool feed_command() const;
    // The host path of the command's program, searched on PATH when the name
    // holds no `/`.
    std::optional<std::string> find_command(const std::string& name) const;

    std::optional<std::string> setting_;
    std::string search_path_;
    std::string fallback_file_;
    std::string config_home_;  // folders made in it get the mode 0700
    std::vector<uint8_t> job_;
};
