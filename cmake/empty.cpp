// Placeholder for a subsystem library with no sources yet.
