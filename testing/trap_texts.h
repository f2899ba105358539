// Test-only: what the error trap shows on the console with redirected input (nothing is
// echoed; each line read ends with a line break), what it does with each error number, and
// the file operations at which the fault matrices make it act.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/faults.h"

namespace fixture {

// The fatal-error report for NUMBER, through the read of its last prompt. The number is
// written as a number item: a blank (or the minus sign), the digits, a blank.
inline std::string FatalReportText(int number) {
  return "****** Sorry, a fatal error has occurred ******\n"
         "\n"
         "Please record the following error number, and call the technical\n"
         "support number listed in the manual:" +
         std::string(number < 0 ? "" : " ") + std::to_string(number) +
         " \n"
         "\n"
         "Push ENTER to return to DOS\n";
}

// The file-not-found dialogue for FILENAME, up to and including the read of the answer.
inline std::string NotFoundDialogueText(const std::string& fileName) {
  return "File: " + fileName + " not found\nEnter \"A\" to abort or \"C\" to continue:\n";
}

// The dialogue's prompt for a new name after any answer but "A", through the read of the name.
inline const std::string kNewNamePromptText = "Enter new filename with extension:\n";

// What the trap does with an error number.
enum class TrapReaction { kPausePrompt, kDialogue, kFatalReport };

struct TrapCase {
  std::int16_t number;
  TrapReaction reaction;
  const char* prompt;  // for kPausePrompt
};

// Every number of the trap's table, and one it does not list (9).
inline const std::vector<TrapCase> kTrapCases = {
    {5, TrapReaction::kFatalReport, nullptr},
    {6, TrapReaction::kFatalReport, nullptr},
    {7, TrapReaction::kFatalReport, nullptr},
    {14, TrapReaction::kFatalReport, nullptr},
    {25, TrapReaction::kFatalReport, nullptr},
    {53, TrapReaction::kDialogue, nullptr},
    {57, TrapReaction::kPausePrompt, "Device I/O error [push ENTER]"},
    {61, TrapReaction::kPausePrompt, "Disk full [push ENTER]"},
    {62, TrapReaction::kFatalReport, nullptr},
    {64, TrapReaction::kDialogue, nullptr},
    {67, TrapReaction::kFatalReport, nullptr},
    {68, TrapReaction::kFatalReport, nullptr},
    {70, TrapReaction::kPausePrompt, "Disk is write protected [push ENTER]"},
    {71, TrapReaction::kPausePrompt, "Disk not ready [push ENTER]"},
    {72, TrapReaction::kPausePrompt, "Disk media error [push ENTER]"},
    {75, TrapReaction::kDialogue, nullptr},
    {76, TrapReaction::kDialogue, nullptr},
    {9, TrapReaction::kFatalReport, nullptr},
};

// The operator's answers to the trap's reaction to an error, and what the console then
// shows.
struct TrapDialogue {
  std::string input;
  std::string output;
};

// The dialogue of an operator who lets the trap go on where it can: Enter at a pause prompt,
// "C" and FILENAME again (the file the load was opening) in the file-not-found dialogue, Enter
// at the fatal-error report, which then ends the program.
inline TrapDialogue TrapDialogueFor(const TrapCase& trapCase, const std::string& fileName) {
  switch (trapCase.reaction) {
    case TrapReaction::kPausePrompt:
      return {"\n", std::string(trapCase.prompt) + "\n"};
    case TrapReaction::kDialogue:
      return {"C\n" + fileName + "\n", NotFoundDialogueText(fileName) + kNewNamePromptText};
    case TrapReaction::kFatalReport:
      break;
  }
  return {"\n", FatalReportText(trapCase.number)};
}

// A file operation of a load at which a fault matrix injects every error of kTrapCases.
struct FaultPoint {
  const char* name;
  platform::FaultOperation operation;
  std::int32_t record;  // for a read: the record number

  // The fault that makes this operation fail once with error NUMBER.
  platform::Fault FailingOnceWith(std::int16_t number) const {
    return {operation, record, 0, number, 1};
  }
};

}  // namespace fixture
