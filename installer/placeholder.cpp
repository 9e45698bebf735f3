// Installer routines.
