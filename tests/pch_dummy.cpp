// Holds the precompiled header shared by the Qt tests.
