// The skinned-control kit.
