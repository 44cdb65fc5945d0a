#pragma once
// The driver: a line-based script of commands run against a session at the fixed frame step
// (grammar in docs/driver.md). Results go to `out` as JSON lines; a command that cannot run
// prints "SOURCE:LINE: message" to `err` and ends the script with exit code 1.
#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace qv {

class Session;
class Component;
class GameObject;
class FieldAccess;

class Script {
    struct Call;

  public:
    // One driver command: its name, the usage shown when the words after it do not fit, the
    // fewest and most words it takes, and its handler.
    struct Command {
        const char* name;
        const char* usage;
        std::size_t minArgs, maxArgs;
        bool (*run)(Script& script, const Call& call);
    };
    // Every command the driver knows, in the order docs/driver.md lists them.
    static std::span<const Command> AllCommands();

    Script(Session& session, std::ostream& out, std::ostream& err);

    // Runs every line; returns the exit code (0, or 1 at the first failing command).
    int Run(std::istream& in, const std::string& sourceName);
    int RunText(const std::string& text, const std::string& sourceName = "script");
    // One command, without the source prefix; false with the message. The replay uses it.
    bool RunLine(const std::string& line, std::string* error);

    // True when the --frames/--seconds limit ended the script early.
    bool stoppedAtLimit() const { return stoppedAtLimit_; }
    // Splits a command line into words; JSON values ("text", [..], {..}) stay one word.
    static std::vector<std::string> Tokenize(const std::string& line);

  private:
    struct Commands;
    static const Command kCommands[];
    bool Execute(const std::vector<std::string>& words, const std::string& line, std::string& error);
    bool Advance(uint64_t frames, std::string& error);
    // The field named by the words at `at` ("PATH COMPONENT.FIELD", or "COMPONENT.FIELD" of a static).
    bool Resolve(const Call& call, std::size_t at, bool isStatic, FieldAccess& access);
    bool ReadPart(const Call& call, const FieldAccess& access, Json& value);
    bool WritePart(const Call& call, const FieldAccess& access, const Json& part);
    bool Expectation(const Call& call, std::size_t at, bool isStatic, bool& holds, Json& found,
                     std::string& label);
    bool Compare(const std::string& cmd, const Json& found, const std::string& op, const Json& wanted,
                 bool& holds, std::string& error);

    Session& session_;
    std::ostream& out_;
    std::ostream& err_;
    bool stoppedAtLimit_ = false;
};

}  // namespace qv
