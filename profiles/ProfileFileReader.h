#pragma once

#include "profiles/ProfileFile.h"
#include "profiles/ProfileFileFormat.h"

namespace Tessera {

// Bounds of what an import takes: a profile has at most one function per key
// and layer, a macro at most as many steps as any keyboard plays.
inline constexpr int kMaxProfileKeyItems = 2 * 256;
inline constexpr int kMaxProfileMacroSteps = 512;
inline constexpr std::size_t kMaxImportedNameLength = 255;
inline constexpr std::size_t kMaxImportedTextLength = 1024;

// Reads and checks a whole profile file without touching any database. On a
// problem `contents` is unspecified and the result says what was refused.
ProfileFileResult ReadProfileFile(std::wstring const& path, ProfileImportRules const& rules, ProfileFileContents& contents);

// A result that reports `problem`.
inline ProfileFileResult ProfileProblem(ProfileFileProblem problem, std::wstring detail = {})
{
    ProfileFileResult result;
    result.problem = problem;
    result.detail = std::move(detail);
    return result;
}

// False when `text` is longer than `limit` or holds a control character.
bool IsAcceptableText(std::wstring const& text, std::size_t limit);

}
