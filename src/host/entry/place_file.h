// The extended view's start place and its memory of the last place, for the entry points: a
// DIR, picture, pack or member path through a pack (PACK.ZIP/SUB/A.ANS) named on the command
// line, or without one the place the last extended run ended, kept in
// $XDG_STATE_HOME/lumarock/place (~/.local/state/lumarock/place). The file is written whole or
// not at all (a temporary beside it, renamed over it); one that cannot be read or makes no
// sense is ignored without a word.
#pragma once

#include "pc/place_service.h"

#include <string>

// The state file's path; empty when neither XDG_STATE_HOME nor HOME says where.
std::string place_state_path();

class PlaceFile : public PlaceService {
  public:
    PlaceFile(StartPlace start, std::string state_path)
        : start_(std::move(start)), path_(std::move(state_path)) {}
    StartPlace start_place() override { return start_; }
    void remember(const std::string& host_dir, const std::string& entry) override;

  private:
    StartPlace start_;
    std::string path_;
};

// The start for what the command line names in the extended view: a directory is entered as
// the DOS program's view enters it; for a file, its directory, with the file to open; for a
// path that leads into a pack, the pack's directory, with the pack and the directories in it
// to enter and the member to open. False with a message when nothing of it is there.
bool plan_named_start(const std::string& named, StartPlace& place, std::string& error);
// The start where the last run ended, as the state file says: its host directory entered, the
// packs and directories beyond it to enter and the entry to select. Nothing when the file is
// missing, garbage or names a place no longer there.
void plan_remembered_start(const std::string& state_path, StartPlace& place);
