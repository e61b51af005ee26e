// The extension that announces changed databases; it arrives with its own issue.
