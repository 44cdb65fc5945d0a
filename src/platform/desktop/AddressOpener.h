#pragma once
// Opening an address in the desktop's browser: only https addresses of plain characters are
// accepted, and the browser is started with the address as one argument of an argument list,
// never through a shell.
#include <string>
#include <vector>

namespace qv {

// Why the address may not be opened ("" when it may): it must be https, name a host, be at most
// 2048 bytes, and hold only the characters of an address, none with a meaning to a shell
// (spaces, quotes, ; | ` $ \ < > { } ^ or control characters).
std::string CheckAddress(const std::string& address);

// The argument list that opens the address with the desktop's opener.
std::vector<std::string> OpenerArguments(const std::string& address);

// Opens an address from the argument list OpenerArguments gives: the desktop's opener started with
// SpawnProgram, or, in a browser, a new tab.
bool LaunchOpener(const std::vector<std::string>& argv, std::string* why);

// Starts the program argv[0] (looked up on PATH) with the arguments argv[1..], detached from
// the game: no shell, standard input and output on /dev/null. False with the reason when it could
// not be started. Finished children are collected by ReapOpenedPrograms().
bool SpawnProgram(const std::vector<std::string>& argv, std::string* why);
void ReapOpenedPrograms();

}  // namespace qv
