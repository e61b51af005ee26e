// The SQLite bridge arrives with its own change.
