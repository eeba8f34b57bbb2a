#pragma once

// The back end's "credit_type" of each button of the authorisation request. Chosen here, after the
// indexes of CreditStatus (agree 1, reject 2, timeoutReject 3); not known to match the real back
// end. The timeout code is never posted: the countdown only shows the timeout state.
namespace credit_apply_codes {

inline constexpr int kAccept = 1;
inline constexpr int kRefuse = 2;
inline constexpr int kTimeout = 3;

}  // namespace credit_apply_codes
