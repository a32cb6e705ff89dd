#include "ranges/files/system_message.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <system_error>
#include <vector>

namespace silences {
namespace {

// The reasons a user meets most, in French whatever the system's language, and whether they
// call for the remedy of a folder one can write to.
TEST(SystemMessage, CommonReasonsInFrenchAndTheFoldersThatRefuseWriting) {
  struct Case {
    int error;
    const char* text;
    bool refuses_writing;
  };
  const std::vector<Case> cases = {
      {EACCES, "accès refusé", true},
      {EPERM, "opération non permise", true},
      {EROFS, "le disque est en lecture seule", true},
      {ENOENT, "fichier ou dossier introuvable", false},
      {ENOSPC, "plus de place sur le disque", false},
      {EFBIG, "fichier trop grand", false},
      {ENAMETOOLONG, "nom de fichier trop long", false},
  };
  for (const Case& c : cases) {
    const std::error_code code(c.error, std::generic_category());
    EXPECT_EQ(system_message(c.error), c.text);
    EXPECT_EQ(system_message(code), c.text);
    EXPECT_EQ(refuses_writing(code), c.refuses_writing) << c.text;
  }
  // A value without a text of our own keeps the system's.
  EXPECT_FALSE(system_message(EDOM).empty());
}

#ifdef _WIN32
// A Windows error keeps the system's own text, in the user's language, without the final stop.
TEST(SystemMessage, WindowsErrorsInTheSystemsOwnWords) {
  const std::error_code denied(5, std::system_category()); // ERROR_ACCESS_DENIED
  EXPECT_TRUE(refuses_writing(denied));
  const std::string text = system_message(denied);
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text.back(), '.');
  EXPECT_EQ(text, windows_message(5));
}
#endif

} // namespace
} // namespace silences
