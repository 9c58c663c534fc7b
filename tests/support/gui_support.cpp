// GUI helpers for screen tests (message-box answerer, clicks) live here.
