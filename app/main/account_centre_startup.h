#pragma once

// The account centre in the main window: the frame's account panel and its refresh, the pages of
// "/about", "/contactUs" and "/problemFeedback", the benefits pages' support ticket and the
// helpdesk token of the feedback pages.
void installAccountCentreServices();
