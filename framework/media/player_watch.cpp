/*
 * Reads the player's clock through a WinampCtl; any answer to the position question, even 0, leads
 * to the length question.
 */
#include "media/player_watch.h"

namespace quarnel::media {

PlayerTimes AskTimes(WinampCtl& link) {
  PlayerTimes t;
  t.position_ms = link.PositionMs();
  if (t.position_ms) t.length_s = link.LengthS();
  return t;
}

}  // namespace quarnel::media
