int talonAppPlaceholder;
