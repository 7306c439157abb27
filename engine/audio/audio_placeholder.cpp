// The audio service; its pieces arrive in the files beside this one.
