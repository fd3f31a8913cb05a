/*
 * Turns network errors into the outcomes and fixed words that start-up and the sign-in jobs
 * report.
 */
#include "outcomes.h"

namespace tamvo::app_signin {

std::string_view start_outcome_word(StartOutcome outcome) {
  switch (outcome) {
    case StartOutcome::NoRecord:
      return "no-record";
    case StartOutcome::Refused:
      return "refused";
    case StartOutcome::Offline:
      return "offline";
    case StartOutcome::Busy:
      return "busy";
    case StartOutcome::NoVault:
      return "no-vault";
  }
  // Only a value outside the enumerators gets here, since each case above returns.
  return "offline";
}

StartOutcome start_outcome_of(signin::NetError error) {
  // Every error but a refusal counts as offline: BadReply gives "offline" at start-up, while
  // signin_error_of keeps it apart as "bad-reply".
  return error == signin::NetError::Refused ? StartOutcome::Refused : StartOutcome::Offline;
}

signin::SigninError signin_error_of(signin::NetError error) {
  switch (error) {
    case signin::NetError::Refused:
      return signin::SigninError::refused();
    case signin::NetError::Unavailable:
      return signin::SigninError::other("unavailable");
    case signin::NetError::BadReply:
      return signin::SigninError::other("bad-reply");
  }
  return signin::SigninError::other("unavailable");
}

}  // namespace tamvo::app_signin
