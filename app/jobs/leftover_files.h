#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace silences {

// The temporary files that interrupted work on an act left in the work folder, of this
// program's own naming only: those of its converted MP3 (beside it), of its muted copy (in
// "générés" and in "generated") and, with `ranges_too`, of its files in "json" (ranges, review,
// notes), as ranges/act_files.h names them. Any thread; call it only while holding the act's
// lock (ActLock), since another process's work under way would show the same files.
std::vector<std::filesystem::path> act_leftovers(const std::filesystem::path& work_dir,
                                                 const std::string& act, bool ranges_too);

// Removes the leftovers (ranges files' included) of every act whose lock is free, leaving
// those of the acts that another live process holds. Gives how many files went. For start-up,
// before this process works on any act.
std::size_t remove_leftovers_at_start(const std::filesystem::path& work_dir,
                                      const std::vector<std::string>& acts);

// Removes the temporary outputs of one act (not its ranges file's), for a job that holds the
// act's lock; the ranges file's are left to its saves, which may run meanwhile.
void remove_output_leftovers(const std::filesystem::path& work_dir, const std::string& act);

} // namespace silences
